/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
with%20space.htm	With space	j6	11swsx
`);
