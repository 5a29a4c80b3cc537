/* Created by Sarnaby: search data */
sarnabySearchData(`/		
index.htm	Harbour Rowing Club	d1	11svow
`);
