/* Created by Sarnaby: search data */
sarnabySearchData(`/archive/2023/	 2023	.htm
minutes	Minutes of the annual meeting	6a	11ssct
`);
